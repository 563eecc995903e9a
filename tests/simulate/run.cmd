% The counter run in two pieces around a breakpoint %
RADIX HEX
BREAK CREATE b = ( q[3..0] >-> 5 )
SIMULATE
ECHO "paused at " .TIME ": q = " q[3..0]
SIMULATE
INITIALIZE WRITE counter
INITIALIZE READ counter.sif
NODE LIST q*
