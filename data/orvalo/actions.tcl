# Orvalo kit: play-mode actions, one button each (numbered from 1).
# { Name number moves } opens an action; each move line is
#   { xyz target ax ay az 0 0 0 }           turn about the target's origin
#   { txyz target ax ay az 0 0 0 p }        turn about point p of the target
#   { axis target ax ay az 0 0 0 p q }      turn (az) about the axis from p to q
#   { move target dx dy dz 0 0 0 }          shift
#   { also target }                         repeat the move before on target
#   { noreverse target }                    the moves after it snap back to rest
# { delay forward 0 back 0 } delays the next move, in the units of its largest amount
# (a move without amounts, such as also, in whole runs of a move).
# Point numbers are the marker points at the top of each model file.
# A move sets its target's turn (or shift) rather than adding to it, so no
# two actions turn the same piece: Lift turns the upper arm (boom and claw
# together), Wave the claw inside it, Roll and Drive the five top groups
# (one turns, the other shifts), Drive each wheel pair and Roll each wheel
# in it, Survey the camera and dish and then the pieces on them.
set actions 6
{ Drive 1 7
  { move chassis 0 40 0 0 0 0 }
  { also body }
  { also arm }
  { also mast }
  { also panels }
  { axis wheels_front 0 0 194 0 0 0 1 2 }
  { axis wheels_rear 0 0 194 0 0 0 1 2 }
}
{ Open 2 2
  { delay 0 0 100 0 }
  { txyz hatch 100 0 0 0 0 0 1 }
  { delay 80 0 0 0 }
  { txyz dome -80 0 0 0 0 0 1 }
}
{ Lift 3 1
  { axis arm_upper 0 0 -60 0 0 0 1 2 }
}
{ Survey 4 4
  { delay 0 0 60 0 }
  { xyz camera 0 0 60 0 0 0 }
  { delay 0 0 1 0 }
  { also dish }
  { delay 60 0 0 0 }
  { xyz camera_head 0 0 60 0 0 0 }
  { delay 60 0 0 0 }
  { xyz dish_bowl 0 0 60 0 0 0 }
}
{ Roll 5 9
  { xyz chassis 0 0 45 0 0 0 }
  { also body }
  { also arm }
  { also mast }
  { also panels }
  { axis wheel_front_right 0 0 113 0 0 0 1 2 }
  { axis wheel_rear_right 0 0 113 0 0 0 1 2 }
  { axis wheel_front_left 0 0 -113 0 0 0 1 2 }
  { axis wheel_rear_left 0 0 -113 0 0 0 1 2 }
}
{ Wave 6 2
  { noreverse claw }
  { txyz claw 60 0 0 0 0 0 1 }
}
