% The fuzz run in two pieces around a breakpoint %
RADIX HEX
BREAK CREATE b = ( y[1..0] >-> 5 )
SIMULATE
ECHO "paused at " .TIME ": q = " y[1..0]
SIMULATE
INITIALIZE WRITE fuzz
INITIALIZE READ fuzz.sif
NODE LIST q*
