# Fails: a data line before any section keyword.
version 2
1 0 0 0
