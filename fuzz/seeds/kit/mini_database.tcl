set parts {
# a small kit: a root with a group of two and a single part
{ {Mini Rover} rover 0 0 0 0 0 0 0 0 0 0 0 0 2 }
{ {Base} base 0 0 0 0 0 0 0 0 0 0 0 0 2 }
{ {Left Wheel} wheel 0 0 0 0 0 0 0 0 0 0 0 0 0 }
  { {Deck Plate} plate 1 2 3 4 5 6 7 8 9 10 11 12 0 }
{ {Mast} mast 0 0 0 0 0 0 0 0 0 0 0 0 0 }
}
