version 2
child base 0 120 0 1 1 1 0 0 0
