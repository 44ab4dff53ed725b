/* The shared module is the whole of the module's code (linked in full from zvmisc_code);
   its exported symbols are the five COM entry points declared with ZV_EXPORT. */
typedef int zvmisc_exports_translation_unit;
