# The deck: a flat board 80 long (y) and 40 wide (x), 10 above the ground.
version 2
points
1 -20 -40 10
2 20 -40 10
3 -20 40 10
4 20 40 10
5 -20 -40 14
6 20 -40 14
7 -20 40 14
8 20 40 14
layer board 0.7 0.5 0.3 singlesided
triangles
1 5 6 7 8
1 1 3 2 4
1 1 2 5 6
1 4 3 8 7
image 1 wood.tga smooth x y
