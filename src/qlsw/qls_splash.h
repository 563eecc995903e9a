// The splash box of module loading (windowed mode only).
#pragma once

// Draws the box, the status line and the meter at 5 percent on the MDI client.
void qls_splash_begin();
// Moves the meter to percent.
void qls_splash_advance(int percent);
// Moves it to 100 percent and lets go of the client's drawing context.
void qls_splash_end();
