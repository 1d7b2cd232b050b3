# The arrow cross shown on a part being placed: x red, y green, z blue.
version 2
points
1 -30 0 0
2 30 0 0
3 0 -30 0
4 0 30 0
5 0 0 -30
6 0 0 30
layer x 1 0 0 doublesided
lines
2 1 2
layer y 0 1 0 doublesided
lines
2 3 4
layer z 0 0 1 doublesided
lines
2 5 6
