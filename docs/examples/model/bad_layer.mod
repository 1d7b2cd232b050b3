# Fails: two layers with one name.
points
1 0 0 0
layer skin 1 1 1 singlesided
layer skin 0 0 0 singlesided
