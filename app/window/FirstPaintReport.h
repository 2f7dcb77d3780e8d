#pragma once
// A measuring aid for benchmarks, off unless the environment variable SORVANE_REPORT_FIRST_PAINT
// is set: the program then writes to standard output "painted <rows>" once the list has been
// painted for the first time (with the rows of a table named on the command line), then
// "thumbnails" and "peak-kb <peak resident memory>" once its thumbnails are all made, and quits.
class TMainForm;

void ReportFirstPaintIfAsked(TMainForm& form);
