# Read by the program and changes nothing: notes for the kit's authors.
set title "Toy Cart"
set scale "80 units long"
