/* The shared module is the whole of the module's code (linked in full from zvmisc_code);
   its exported symbols are the COM entry points declared with STDAPI (on Windows the four
   named in ZVMisc.def). */
typedef int zvmisc_exports_translation_unit;
