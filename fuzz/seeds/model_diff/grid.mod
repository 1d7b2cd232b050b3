# grid
version 2
points
1 0 0 0
2 1 0 0
3 1 1 0
4 0 1 0
5 0.5 0.5 1.25
layer top 0.8 0.8 0.8 singlesided
triangles
0 1 2 3
0 1 3 4
1 1 2 3 4
2 1 2 5 4
3 1 2 5
3 1 2 5 2
4 1 2 3 4 1
5 2 1 2 3 4
0 1 2 99
3 1 2 3 7

   
#comment
  # not a comment
