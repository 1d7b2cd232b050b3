version 2
child wheels -80 0 0 1 1 1 0 0 0
