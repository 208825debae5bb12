add_unit_test(classlib LIBS classlib)
add_unit_test(routines LIBS routines)
