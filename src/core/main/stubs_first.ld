/* The call stubs into the C library and the start and end code run in every
   session; at the end of the code they made the kernel map its last 64 KB
   for them alone. Placed before the code, beside the start's functions. */
SECTIONS {
  .init : { KEEP(*(SORT_NONE(.init))) }
  .fini : { KEEP(*(SORT_NONE(.fini))) }
  .plt : { *(.plt) }
} INSERT BEFORE .text;
