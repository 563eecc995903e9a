// The string table of the simulator (module 25).  String 0 is the module's
// title, string 1 its prefix; every other text starts with its hidden help
// name.  Time arguments are time texts ("33.0ns"); node and memory names are
// full names.

#include "mw/mw_resource.h"
#include "simw/sim_internal.h"

namespace {

// qls-string-table: module=25
const MwStringEntry kSimStrings[] = {
    {0, "Simulator"},
    {1, "SIM"},
    {2, "\1ISIM2\2%s, %s: the Simulator's records disagree"},
    {3, "\1ISIM3\2The programming hardware could not be requested"},
    {4, "\1ISIM4\2Grammar parser: %s"},
    {5, "\1ISIM5\2Command grammar: %s"},
    {6, "\1ISIM6\2The command parser could not be restored after a nested file"},
    {7, "\1ISIM7\2The command parser could not be saved for a nested file"},
    {8, "\1ISIM8\2%s: a radix word that names no radix"},
    {9, "\1ISIM9\2Simulator state %d is unknown to %s"},
    {11, "\1FSIM11\2Command file parser: %s"},
    {12, "\1FSIM12\2%s is not allowed in a command file; the command file stops"},
    {13, "\1FSIM13\2Netlist '%s' holds decision-diagram devices of a kind the Simulator cannot simulate"},
    {14, "\1FSIM14\2Command file '%s' is already running; it cannot be called again"},
    {16, "\1ESIM16\2Channel file '%s' is in use by another tool"},
    {17, "\1ESIM17\2The outputs of channel file '%s' were not cleared: another tool holds the file"},
    {18, "\1ESIM18\2'%s' is neither a node nor a group of the netlist"},
    {19, "\1ESIM19\2%s: '%s' is not a valid time; the check is switched off"},
    {20, "\1ESIM20\2Time '%s' is too long to take the default unit %s"},
    {22, "\1ESIM22\2%s"},
    {23, "\1ESIM23\2Simulated level %c differs from the expected level %c on channel '%s' at time %s"},
    {24, "\1ESIM24\2Unknown address at time %s: address line %d (%s) of memory %s is at X"},
    {25, "\1WSIM25\2Glitch at time %s on node %s"},
    {26, "\1WSIM26\2Oscillation at time %s on node%s"},
    {27, "\1WSIM27\2Project setting %s = '%s' is not a valid time; 0.0ns is used"},
    {28, "\1WSIM28\2Node '%s' of the initialization file is not in the netlist; it is skipped"},
    {29, "\1WSIM29\2No %s node of the netlist matches channel '%s'; the channel is ignored"},
    {30, "\1WSIM30\2Group or node '%s' cannot be found in the netlist; it is ignored"},
    {31, "\1WSIM31\2%s is an obsolete command; it is ignored"},
    {32, "\1WSIM32\2Nothing matches '%s'"},
    {33, "\1WSIM33\2%s: the text is too long; the command is ignored"},
    {34, "\1WSIM34\2No pin of the device matches channel '%s'; the channel is not simulated"},
    {35, "\1WSIM35\2Set-up time violation at time %s on node %s"},
    {36, "\1WSIM36\2Hold time violation at time %s on node %s"},
    {37, "\1WSIM37\2Preset and clear both active at time %s on node %s"},
    {38, "\1WSIM38\2Contention at time %s on wired node %s"},
    {39, "\1WSIM39\2%s violation at time %s on node %s"},
    {40, "\1WSIM40\2Channel '%s' is ignored: its node is already driven by channel '%s'"},
    {41, "\1WSIM41\2Set-up time violation at time %s on %s%s node %s of memory %s"},
    {42, "\1WSIM42\2Hold time violation at time %s on %s%s node %s of memory %s"},
    {43, "\1WSIM43\2Write pulse too short at time %s in memory %s"},
    {44, "\1WSIM44\2%s cycle too short at time %s in memory %s"},
    {45, "\1WSIM45\2Address line %d (%s) changed during a write at time %s in memory %s"},
    {46, "\1WSIM46\2Data changed inside the write data window at time %s in memory %s"},
    {47, "\1WSIM47\2Write enable unknown at time %s in memory %s"},
    {48, "\1WSIM48\2Input node %s is driven by no channel of the simulation input"},
    {49, "\1DSIM49\2%s"},
    {50, "\1ASIM50\2%s"},
    {51, "\1DSIM51\2Scheduling the next transitions of input entry %d"},
    {53, "\1MSIM53\2Breakpoint %s reached at %s"},
    {54, "\1SSIM54\2Breakpoint %s reached at %s"},
    {55, "\1MSIM55\2The channel file's groups %s differ from the netlist and are updated from it"},
    {56, "\1MSIM56\2The simulation was successful"},
    {57, "\1MSIM57\2The simulation ended with errors or warnings"},
    {59, "\1MSIM59\2Simulation ended at %s"},
    {60, "\1MSIM60\2Circuit stabilized at %s"},
    {61,
     "\1HSIM61\2Simulation was successful: circuit stabilized at %s, simulation ended at %s, "
     "coverage %u percent, %u errors, %u warnings"},
    {62,
     "\1HSIM62\2Simulation completed with messages: circuit stabilized at %s, simulation ended at %s, "
     "coverage %u percent, %u errors, %u warnings"},
    {63, "\1HSIM63\2Simulation canceled at %s: coverage %u percent, %u errors, %u warnings"},
    {64, "\1QSIM64\2A simulation is in progress. Stop it?"},
    {65, "\1QSIM65\2The Simulator is preparing a simulation. Stop it?"},
    {66, "\1NSIM66\2The circuit oscillates at time %s. Go on simulating this time point?"},
    {67, "\1QSIM67\2The words behind the insertion point move on and the last words of the memory are lost. Insert?"},
    {68, "\1QSIM68\2The memory contents were changed. Leave without applying the changes?"},
    {69,
     "\1QSIM69\2The memory contents have not been set since the simulation began. Take the contents of all "
     "memories as set by the user?"},
    {70, "\1QSIM70\2The values shown in the list have not been set as initial values. Set them now?"},
    {71, "\1SSIM71\2No simulator netlist is loaded: compile the project to make one"},
    {72, "\1SSIM72\2No simulation input: the project has neither a channel file nor a vector file"},
    {73, "\1SSIM73\2No simulator netlist is loaded"},
    {74, "\1SSIM74\2The programming hardware or its adapter does not suit the device"},
    {75, "\1SSIM75\2The tester could not set up the device"},
    {76, "\1SSIM76\2Continuity check failed at pin %s (%s): check that the device sits in the adapter"},
    {77, "\1SSIM77\2Device %s cannot be tested in the programming hardware"},
    {78, "\1SSIM78\2The tester could not drive the device's inputs"},
    {79, "\1SSIM79\2Can't edit '%s': another tool keeps it busy"},
    {80, "\1SSIM80\2Simulator netlist '%s' is being edited by another tool"},
    {81, "\1SSIM81\2No input channel of '%s' drives an input of netlist '%s'"},
    {82, "\1SSIM82\2The tester could not read the device's outputs"},
    {83, "\1SSIM83\2The programming file does not belong to device %s"},
    {84, "\1SSIM84\2The device could not be powered"},
    {85, "\1SSIM85\2The programming hardware stopped answering"},
    {86, "\1SSIM86\2Start time %s is not before the end of the channel file (%s); its start time is used"},
    {87, "\1HSIM87\2Vector file %s was converted into its channel file"},
    {88, "\1HSIM88\2Table file %s was created"},
    {89, "\1SSIM89\2The device could not be configured"},
    {90, "\1SSIM90\2The copied words are in another radix than the memory shown: change its value radix first"},
    {91, "\1SSIM91\2The copied words differ in length from the words of the memory shown"},
    {92, "\1SSIM92\2Memory %s is wider than 256 bits and cannot be shown"},
    {93, "\1SSIM93\2%s is not available in this build of Quellis"},
    {94, "\1WSIM94\2Group '%s' of the channel file has more than 256 members; the Simulator does not use it"},
    {95, "\1WSIM95\2The Simulator still held %u bytes in %u blocks when it ended"},
    {96, "\1WSIM96\2Memory '%s' of the initialization file does not match the netlist; it is skipped"},
    {97, "\1SSIM97\2The simulator netlist '%s' is older than the design file '%s': compile the project again"},
    {98, "\1SSIM98\2The simulator netlist '%s' is older than the last compile, which failed (see '%s'): compile the project again"},
    {99, "\1WSIM99\2The simulation ends at %s, before the input file's stimuli end at %s"},
    {100, "\1MSIM100\2%u oscillations were found in all; each loop is warned about once, at its first (%u warnings)"},
};

}  // namespace

// Hands kSimStrings to the resource layer under the instance of module "sim", once per process
// however often it is called. The texts are formats, so the number, order and kind of the
// placeholders in an entry are a contract with the code that raises it. The end-of-simulation
// dialog in sim_window.cpp, for example, fetches texts 56 and 57 with no argument and texts 59 and
// 60 with one time text each, so a second %s added to 59 would read an argument that its caller
// does not pass.
void sim_register_string_table() {
  // The flag belongs to this function and keeps its value between calls. Its initial value is a
  // constant, so it is in place before any code of the program runs, and a call made from another
  // file's start-up code would also find it false the first time.
  static bool done = false;
  // Later calls end here without touching the resource layer, so several start-up paths may call
  // this function without agreeing on which of them comes first. The table is therefore registered
  // by the first caller and stays as it was then.
  if (done) return;
  // The flag is raised before the registration, not after it. If the registration should lead back
  // into this function, the inner call returns at once instead of registering the same table a
  // second time. The outcome of the call below is not looked at, so one attempt is all that is
  // made.
  done = true;
  // An entry is identified by its number, not by its position: 10, 15, 21, 52 and 58 are not used,
  // so the entry after 9 is 11. The marks \1 and \2 around the help name are octal escapes, which
  // take up to three digits. A text that began with a digit from 0 to 7 right after \2 would lose
  // that digit to the escape: "\25 blocks" starts with the single character 21, not with \2 and a
  // 5. The table has static storage, so pointers to it stay good until the program ends.
  MwRegisterStringTable(MwModuleInstance("sim"), kSimStrings);
}
