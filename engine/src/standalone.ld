/* The standalone engine's project section: after everything else that is loaded, on a page of its own, so that it
   is a segment of its own that the builder can grow. */
SECTIONS
{
  . = ALIGN(CONSTANT(MAXPAGESIZE));
  .project : { KEEP(*(.project)) }
}
INSERT AFTER .bss;
