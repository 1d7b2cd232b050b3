version 2
child flag 60 -80 -14 1 1 1 0 0 0
