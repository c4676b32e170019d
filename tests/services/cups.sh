#!/bin/bash
# Starts or stops the private cupsd of a test run (filled in with the raw-printing tests).
exit 0
