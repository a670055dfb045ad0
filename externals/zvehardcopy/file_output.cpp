// The pages of a PDF file drawn into a print job of the file printer.
#include "externals/zvehardcopy/file_output.h"

#include "externals/support/vx_gobject.h"
#include "externals/zvehardcopy/chosen_pages.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <poppler.h>

namespace {

HardcopyPageSet pageSetOf(GtkPageSet pageSet)
{
    switch (pageSet) {
    case GTK_PAGE_SET_EVEN:
        return HardcopyPageSet::Even;
    case GTK_PAGE_SET_ODD:
        return HardcopyPageSet::Odd;
    default:
        return HardcopyPageSet::All;
    }
}

// What the dialog chose, as the file printer leaves it to the application to do.
HardcopyPageChoice choiceOf(GtkPrintJob* job)
{
    HardcopyPageChoice choice;
    if (gtk_print_job_get_pages(job) == GTK_PRINT_PAGES_RANGES) {
        gint count = 0;
        const GtkPageRange* ranges = gtk_print_job_get_page_ranges(job, &count);
        for (gint index = 0; index < count; ++index)
            choice.ranges.push_back({ranges[index].start, ranges[index].end});
    }
    choice.pageSet = pageSetOf(gtk_print_job_get_page_set(job));
    choice.copies = gtk_print_job_get_num_copies(job);
    choice.collate = gtk_print_job_get_collate(job);
    return choice;
}

// The paper of the page that is drawn next.
void setPageSize(cairo_surface_t* surface, double width, double height)
{
    switch (cairo_surface_get_type(surface)) {
    case CAIRO_SURFACE_TYPE_PDF:
        cairo_pdf_surface_set_size(surface, width, height);
        break;
    case CAIRO_SURFACE_TYPE_PS:
        cairo_ps_surface_set_size(surface, width, height);
        break;
    default:
        break;
    }
}

VXGObject<PopplerDocument> openDocument(const std::string& path)
{
    const VXGText uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    return VXGObject<PopplerDocument>(uri ? poppler_document_new_from_file(uri.get(), nullptr, nullptr) : nullptr);
}

} // namespace

bool HardcopyDrawChosenPages(const std::string& path, GtkPrintJob* job)
{
    const VXGObject<PopplerDocument> document = openDocument(path);
    if (!document)
        return false;
    // The job owns its surface.
    cairo_surface_t* surface = gtk_print_job_get_surface(job, nullptr);
    if (!surface)
        return false;
    {
        const VXOwned<cairo_t, cairo_destroy> cairo(cairo_create(surface));
        const int32_t pageCount = poppler_document_get_n_pages(document.get());
        for (const int32_t index : HardcopyChosenPages(choiceOf(job), pageCount)) {
            const VXGObject<PopplerPage> page(poppler_document_get_page(document.get(), index));
            double width = 0;
            double height = 0;
            poppler_page_get_size(page.get(), &width, &height);
            setPageSize(surface, width, height);
            poppler_page_render_for_printing(page.get(), cairo.get());
            cairo_show_page(cairo.get());
        }
    }
    // The job sends what its surface has written, which is complete only once the surface is finished.
    cairo_surface_finish(surface);
    return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}
