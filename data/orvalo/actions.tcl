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
# A move sets its target's turn (or shift) rather than adding to it, and
# every move runs for the same short time. So an action runs in stages
# one after the other, each on its own level of the model tree (a part,
# then the pieces <name>_stage2, <name>_stage3 nested in it), whose
# turns and shifts add up; going back, the stages run in reverse order.
# No two actions turn the same level: Roll and Drive move the five top
# groups (one turns, the other shifts), Drive each wheel pair and Roll
# each wheel in it, Lift the upper arm, Wave the claw inside it.
set actions 6
{ Drive 1 21
  { delay 0 0 26.7734 0 }
  { move chassis 0 13.3867 0 0 0 0 }
  { delay 0 0 2 0 }
  { also body }
  { delay 0 0 2 0 }
  { also arm }
  { delay 0 0 2 0 }
  { also mast }
  { delay 0 0 2 0 }
  { also panels }
  { delay 0 0 130 0 }
  { axis wheels_front 0 0 65 0 0 0 1 2 }
  { delay 0 0 130 0 }
  { axis wheels_rear 0 0 65 0 0 0 1 2 }
  { delay 13.3867 0 13.3867 0 }
  { move chassis_stage2 0 13.3867 0 0 0 0 }
  { delay 1 0 1 0 }
  { also body_stage2 }
  { delay 1 0 1 0 }
  { also arm_stage2 }
  { delay 1 0 1 0 }
  { also mast_stage2 }
  { delay 1 0 1 0 }
  { also panels_stage2 }
  { delay 65 0 65 0 }
  { axis wheels_front_stage2 0 0 65 0 0 0 1 2 }
  { delay 65 0 65 0 }
  { axis wheels_rear_stage2 0 0 65 0 0 0 1 2 }
  { delay 26.3614 0 0 0 }
  { move chassis_stage3 0 13.1807 0 0 0 0 }
  { delay 2 0 0 0 }
  { also body_stage3 }
  { delay 2 0 0 0 }
  { also arm_stage3 }
  { delay 2 0 0 0 }
  { also mast_stage3 }
  { delay 2 0 0 0 }
  { also panels_stage3 }
  { delay 128 0 0 0 }
  { axis wheels_front_stage3 0 0 64 0 0 0 1 2 }
  { delay 128 0 0 0 }
  { axis wheels_rear_stage3 0 0 64 0 0 0 1 2 }
}
{ Open 2 3
  { delay 0 0 100 0 }
  { txyz hatch 50 0 0 0 0 0 1 }
  { delay 50 0 50 0 }
  { txyz hatch_lid 50 0 0 0 0 0 1 }
  { delay 160 0 0 0 }
  { txyz dome -80 0 0 0 0 0 1 }
}
{ Lift 3 3
  { delay 0 0 40 0 }
  { axis arm_upper 0 0 -20 0 0 0 1 2 }
  { delay 20 0 20 0 }
  { axis arm_upper_stage2 0 0 -20 0 0 0 1 2 }
  { delay 40 0 0 0 }
  { axis arm_upper_stage3 0 0 -20 0 0 0 1 2 }
}
{ Survey 4 6
  { delay 0 0 80 0 }
  { xyz camera 0 0 40 0 0 0 }
  { delay 0 0 2 0 }
  { also dish }
  { delay 40 0 40 0 }
  { xyz camera_stage2 0 0 40 0 0 0 }
  { delay 1 0 1 0 }
  { also dish_stage2 }
  { delay 80 0 0 0 }
  { xyz camera_head 0 0 40 0 0 0 }
  { delay 2 0 0 0 }
  { also dish_bowl }
}
{ Roll 5 27
  { delay 0 0 30 0 }
  { xyz chassis 0 0 15 0 0 0 }
  { delay 0 0 2 0 }
  { also body }
  { delay 0 0 2 0 }
  { also arm }
  { delay 0 0 2 0 }
  { also mast }
  { delay 0 0 2 0 }
  { also panels }
  { delay 0 0 76 0 }
  { axis wheel_front_right 0 0 38 0 0 0 1 2 }
  { delay 0 0 76 0 }
  { axis wheel_rear_right 0 0 38 0 0 0 1 2 }
  { delay 0 0 76 0 }
  { axis wheel_front_left 0 0 -38 0 0 0 1 2 }
  { delay 0 0 76 0 }
  { axis wheel_rear_left 0 0 -38 0 0 0 1 2 }
  { delay 15 0 15 0 }
  { xyz chassis_stage2 0 0 15 0 0 0 }
  { delay 1 0 1 0 }
  { also body_stage2 }
  { delay 1 0 1 0 }
  { also arm_stage2 }
  { delay 1 0 1 0 }
  { also mast_stage2 }
  { delay 1 0 1 0 }
  { also panels_stage2 }
  { delay 38 0 38 0 }
  { axis wheel_front_right_stage2 0 0 38 0 0 0 1 2 }
  { delay 38 0 38 0 }
  { axis wheel_rear_right_stage2 0 0 38 0 0 0 1 2 }
  { delay 38 0 38 0 }
  { axis wheel_front_left_stage2 0 0 -38 0 0 0 1 2 }
  { delay 38 0 38 0 }
  { axis wheel_rear_left_stage2 0 0 -38 0 0 0 1 2 }
  { delay 30 0 0 0 }
  { xyz chassis_stage3 0 0 15 0 0 0 }
  { delay 2 0 0 0 }
  { also body_stage3 }
  { delay 2 0 0 0 }
  { also arm_stage3 }
  { delay 2 0 0 0 }
  { also mast_stage3 }
  { delay 2 0 0 0 }
  { also panels_stage3 }
  { delay 76 0 0 0 }
  { axis wheel_front_right_stage3 0 0 38 0 0 0 1 2 }
  { delay 76 0 0 0 }
  { axis wheel_rear_right_stage3 0 0 38 0 0 0 1 2 }
  { delay 76 0 0 0 }
  { axis wheel_front_left_stage3 0 0 -38 0 0 0 1 2 }
  { delay 76 0 0 0 }
  { axis wheel_rear_left_stage3 0 0 -38 0 0 0 1 2 }
}
{ Wave 6 5
  { delay 0 0 80 0 }
  { txyz claw 40 0 0 0 0 0 1 }
  { delay 60 0 60 0 }
  { txyz claw_stage2 -60 0 0 0 0 0 1 }
  { delay 40 0 0 0 }
  { txyz claw_stage3 20 0 0 0 0 0 1 }
  { noreverse claw_hand }
  { delay 360 0 360 0 }
  { txyz claw_hand 0 0 360 0 0 0 1 }
}
