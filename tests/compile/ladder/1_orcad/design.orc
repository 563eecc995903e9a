# The rung's OrCAD files, written by tools/orcgen from this description
# (orcgen design.orc <this folder>): a 16-bit top schematic with a NAND of
# two inputs and a sheet, the sheet's 32-bit schematic with an inverter,
# and the 32-bit library of both parts.  The 16-bit variant places a sheet
# pin half a grid step above its file y, so the pins at 25 meet the wires
# 20 below the sheet's top.
schematic top.sch 16
port 100 110 30 input 0 a
port 100 130 30 input 0 b
wire 130 110 370 110
wire 130 130 370 130
part 400 100 0 0 74LS00
wire 460 120 600 120
port 600 120 30 output 0 y
port 100 320 30 input 0 c
wire 130 320 300 320
sheet 300 300 100 60 sub.sch
pin 0 25 input p
pin -40 25 output q
wire 400 320 600 320
port 600 320 30 output 0 z
schematic sub.sch 32
port 100 100 30 input 0 p
wire 130 100 370 100
part 400 90 0 0 74LS04
wire 460 100 600 100
port 600 100 30 output 0 q
library top.lib 32
part 74LS00 30 40
pin left 1 input A
pin left 3 input B
pin right 2 output Y
part 74LS04 30 20
pin left 1 input A
pin right 1 output Y
