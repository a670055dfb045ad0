/* The standalone engine's project section: after everything else that is loaded, on a page of its own. It is read
   only, unlike what comes before it, so that every linker gives it a segment of its own, which the builder can grow. */
SECTIONS
{
  .project ALIGN(CONSTANT(MAXPAGESIZE)) : { KEEP(*(.project)) }
}
INSERT AFTER .bss;
