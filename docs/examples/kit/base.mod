# The base in place: its members at the identity placement.
version 2
child deck 0 0 0 1 1 1 0 0 0
child wheels 0 0 0 1 1 1 0 0 0
