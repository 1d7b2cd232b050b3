triangles
0 1 2 3
layer a 1 1 1 singlesided
triangles
0 1 2 3
points
1 0 0 0
2 1 0 0
3 0 1 0
triangles
0 1 2 3
0 1 2
7 1 2 3
0 1 2 3.5
0 -1 2 3
0 1 2 3	
	0	1	2	3
layer b 1 1 1 doublesided
0 1 2 3
triangles
0 1 2 3
points
0 1 1 1
