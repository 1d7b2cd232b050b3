# a quad in one layer
version 2
points
1 0 0 0
2 1 0 0
3 1 1 0
4 0 1 0
layer body 0.8 0.8 0.8 singlesided
triangles
1 1 2 3 4
0 1 2 3
5 2 1 2 3 4
colors
1 255 0 0 255
normals
1 90 0
2 0 0 1
surface
3 0 1 0
uvees 2
1 0.5 0.5
joint hinge 0 0 0 world
weights
2 1.0
lines
2 1 2 3
5 1 3 4
transparency 0.25
shader pixel glow.fx
invisible 1 0 1
collide hull box 0 0 0 1 1 1 1 0 0 0 1 0 0 0 1
