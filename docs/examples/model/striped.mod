# A board with a colour per point: the colours blend across each strip.
version 2
points
1 0 0 0
2 4 0 0
3 0 0 1
4 4 0 1
5 0 0 2
6 4 0 2
layer board 1 1 1 doublesided
triangles
2 1 2 3 4 5 6
colors
1 255 120 0 255
2 255 120 0 255
3 255 255 255 255
4 255 255 255 255
5 40 40 40 255
6 40 40 40 255
