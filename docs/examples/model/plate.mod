# A name plate: a picture projected across the plate along x and z, with
# its magenta background keyed out, and a second picture set by hand.
version 2
points
1 -4 0 0
2 4 0 0
3 -4 0 2
4 4 0 2
layer plate 1 1 1 singlesided
triangles
1 1 2 3 4
image 1 label.tga decal x z
image 1 invisible 1 0 1
normals
1 -90 0
2 -90 0
3 -90 0
4 -90 0
layer back 0.3 0.3 0.3 singlesided
triangles
1 2 1 4 3
image 1 metal.tga smooth x z 0.5
uvees
1 1 1
2 0 1
3 1 0
4 0 0
