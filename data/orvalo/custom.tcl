# Orvalo kit: custom settings. The program reads this file and changes
# nothing by it; it is kept for kit authors' own notes.
set title "Orvalo"
set description "A small planetary rover in 25 parts"
set scale "100 units long"
