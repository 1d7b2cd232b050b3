# Two actions, one button each (off_action1.tga / on_action1.tga, ...).
set actions 2
{ Roll 1 3
  { move base 0 100 0 0 0 0 }
  { also flag }
  { delay 0 0 180 0 }
  { axis wheels 0 0 720 0 0 0 1 2 }
}
{ Wave 2 3
  { txyz flag 0 -30 0 0 0 0 1 }
  { noreverse deck }
  { xyz deck 0 0 5 0 0 0 }
}
