# Fails: the picture is not in the model's folder.
points
1 0 0 0
2 1 0 0
3 0 1 0
layer skin 1 1 1 singlesided
triangles
0 1 2 3
image 1 missing.tga smooth x y
