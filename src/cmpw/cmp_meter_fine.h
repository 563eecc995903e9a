// The meter for a stage that moves it often and in small steps.
#pragma once

// The meter goes to `percent`, but no further than the first tenth above the
// percentage it shows.  Most such calls come faster than the meter takes a
// value (mdp_AdvanceMeter), and batch mode prints a line only while the
// meter stands on a tenth, so a meter moved straight to each value would
// pass the tenths unprinted; held at each tenth until it shows it, it
// prints them all.
void mdp_AdvanceMeterFine(int percent);
