// "Print to File". The toolkit's file printer writes out what is drawn into its job, in the format chosen in the
// dialog; a printer of the printing system instead takes the PDF file itself and picks the chosen pages out of it.
// So for the file printer, the pages chosen are drawn from the document into the job.
#pragma once

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <string>

// Draws the pages of the PDF file that the job's settings choose, each at its own size, and finishes the job's
// surface, ready to be sent. False when the file does not open as a PDF or the surface cannot be written.
bool HardcopyDrawChosenPages(const std::string& path, GtkPrintJob* job);
