# A crate 4 wide (x), 2 deep (y) and 2 high (z), standing on z = 0.
# One layer; each face is a strip of four corners, and each corner's normal
# leans out along its diagonal, which shades the crate softly.
version 2
points
1 -2 -1 0
2 2 -1 0
3 2 1 0
4 -2 1 0
5 -2 -1 2
6 2 -1 2
7 2 1 2
8 -2 1 2
layer crate 0.8 0.6 0.3 singlesided
triangles
# top, bottom, front, back, left, right
1 5 6 8 7
1 1 4 2 3
2 1 2 5 6
2 3 4 7 8
1 4 1 8 5
1 2 3 6 7
normals
1 -1 -1 -1
2 1 -1 -1
3 1 1 -1
4 -1 1 -1
5 -1 -1 1
6 1 -1 1
7 1 1 1
8 -1 1 1
