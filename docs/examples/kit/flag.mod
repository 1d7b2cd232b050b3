# The flag: a pole (a line) and a cloth with a picture. Point 1 is the
# foot of the pole, which the Wave action turns the flag about.
version 2
points
1 0 -30 14
2 0 -30 50
3 0 -30 49
4 0 -10 49
5 0 -30 35
6 0 -10 35
layer pole 0.8 0.8 0.8 doublesided
lines
2 1 2
layer cloth 1 1 1 doublesided
triangles
1 3 4 5 6
image 1 flag.tga smooth y z
