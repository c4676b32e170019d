#pragma once
// The back office's command line: sets the shop's name, and its reseller's name and contact, on the
// station's database without opening a window, so that it also works over ssh without a display.
//
//     Marqueta_BackOffice --set-shop-name "Café Müller" --set-reseller-name "Till Masters"
//
// It runs in the station folder and connects as the back office does (CnctDbx.txt there, the connection in
// the machine settings), creating nothing: no database name file, no database. It asks for the PIN of a user
// whose profile has "Back Office login", "System Menu" and "Supervisor", without echo on a terminal, else as
// one line of standard input, and answers only after the pause that the station's refused tries call for.
// It prints what it stored and exits with 0; a refused value, a wrong PIN or no database is said on
// standard error with exit code 1 and nothing changed; a wrong option gives 2, and so does an unknown one
// ("Unknown option --shop-name, try --help"), before any window. The rules are ShopIdentity's.

namespace ShopNameCommand {

// True when the arguments ask for the command line instead of the window: any argument that begins with
// "--" (ours, or one mistyped, which must not start a window) or -h. The window's own switches take one
// dash or a slash ("-TraceOn", "/TraceOn").
bool wanted(int argc, char **argv);
// Runs the command line; returns the program's exit code.
int run(int argc, char **argv);

} // namespace ShopNameCommand
