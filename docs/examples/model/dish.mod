# A dish with a cube map: "sky" names the six faces sky_right.tga,
# sky_left.tga, sky_back.tga, sky_front.tga, sky_top.tga, sky_bottom.tga.
version 2
points
1 0 0 0
2 1 0 0.3
3 0 1 0.3
4 -1 0 0.3
5 0 -1 0.3
layer dish 0.9 0.9 0.9 doublesided
triangles
2 2 3 1 4 5
2 5 2 1
image 1 sky cubemap 0.8
