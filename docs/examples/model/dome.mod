# A glass dome: a transparent layer that reflects a picture of the sky.
version 2
points
1 -1 -1 0
2 1 -1 0
3 0 0 1.5
4 1 1 0
5 -1 1 0
layer glass 0.6 0.8 1 doublesided
triangles
0 1 2 3
0 2 4 3
0 4 5 3
0 5 1 3
transparency 0.6
reflect sky.tga 0.5
