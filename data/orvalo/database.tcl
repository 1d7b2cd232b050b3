# Orvalo kit: the parts tree. One record per part or group, depth first:
# { {Display Name} file cx cy cz lx ly lz sx sy sz 0 0 0 members }
# file names the part's models <file>.mod and l_<file>.mod and its icon
# glui/<file>.tga. The twelve numbers (not read by the program) are the
# in-place centre, the loose model's offset, the size and three zeros;
# members is the number of direct members (0 for a single part).
set kit "Orvalo"
{ {Orvalo Rover} orvalo 0.25 2.5 31.5102 80.5 0 -0.0205 70.5 99.2 62.9795 0 0 0 5 }
  { {Chassis} chassis 0.3 0 11.8 -75.412 55.269 -0.0205 70.4 94.2 23.5591 0 0 0 3 }
    { {Frame} frame 0 0 17.125 61.8499 22.4023 -15.2 42 94.2 3.85 0 0 0 0 }
    { {Front Axle} axle_front 0.3 30 11.8 -70.0931 28.8151 -0.0205 70.4 23.5591 23.5591 0 0 0 2 }
      { {Front Beam} beam_front 0 30 11.8 3.9466 20.681 -8 51.2 7.6 7.6 0 0 0 0 }
      { {Front Wheels} wheels_front 0.3 30 11.8 -5.0358 -28.5594 -0.0205 70.4 23.5591 23.5591 0 0 0 0 }
    { {Rear Axle} axle_rear 0.3 -30 11.8 -11.2871 -34.0125 -0.0205 70.4 23.5591 23.5591 0 0 0 2 }
      { {Rear Beam} beam_rear 0 -30 11.8 3.9466 20.681 -8 51.2 7.6 7.6 0 0 0 0 }
      { {Rear Wheels} wheels_rear 0.3 -30 11.8 -5.0358 -28.5594 -0.0205 70.4 23.5591 23.5591 0 0 0 0 }
  { {Body} body 0 -2.75 32.85 -62.4429 -41.9925 -19 44.8 66.5 27.7 0 0 0 3 }
    { {Hull} hull 0 -2.75 28 -50.2281 13.4586 -19 44.8 66.5 18 0 0 0 0 }
    { {Hatch} hatch 0 -21.45 38.5113 13.3292 -31.0452 -36.9226 26 22.9 3.1774 0 0 0 0 }
    { {Glass Dome} dome 0 14.05 41.7 38.5373 21.7373 -36.7 21.8 21.9 10 0 0 0 0 }
  { {Robotic Arm} arm 14.6 42.65 19.8378 7.7886 -104.4453 -10.6 10.8 18.9 18.4755 0 0 0 2 }
    { {Arm Base} arm_base 14 38 23.4 16.0072 11.8345 -19 9.6 9.6 8.8 0 0 0 0 }
    { {Upper Arm} arm_upper 15.45 43.8 19.8378 -15.8041 -8.1232 -10.6 9.1 16.6 18.4755 0 0 0 2 }
      { {Boom} boom 15.85 43.8 26.5378 13.4564 8 -24 8.3 16.6 5.0755 0 0 0 0 }
      { {Claw} claw 14 50 18.55 -10.6744 -13.2 -10.6 6.2 3.2 15.9 0 0 0 0 }
  { {Camera Mast} mast -4.1254 0.7447 50 55.3676 2.6454 -37 21.2508 11.2648 26 0 0 0 3 }
    { {Pole} pole 1.95 0 50 -47.7861 -12.8499 6.5 9.1 5.2 26 0 0 0 0 }
    { {Camera Head} camera 0 1.3 56.8 6.199 14.1895 -53.6 10 9 6.4 0 0 0 0 }
    { {Dish} dish -9.3575 0.7447 59.0423 -16.1861 1.8739 -55.5123 10.7866 11.2648 7.0601 0 0 0 0 }
  { {Solar Panels} panels 0 -20 38.575 21.3007 91.354 -36.9 70 28 3.35 0 0 0 2 }
    { {Left Panel} panel_left -26.2 -20 38.575 26.2 0 -36.9 17.6 28 3.35 0 0 0 0 }
    { {Right Panel} panel_right 26.2 -20 38.575 -26.2 -33 -36.9 17.6 28 3.35 0 0 0 0 }
