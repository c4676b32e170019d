#pragma once
// The C library looks the machine's time zone up again on every local-time conversion when TZ is not
// set: a stat of /etc/localtime for each date-time made, which is most of the time a long report takes
// to read its stamps. Naming the machine's own zone file in TZ once, at a program's start, keeps the zone
// read once. A TZ the user set is left as it is. Call before any thread starts (it sets the environment).
void pinLocalTimeZone();
