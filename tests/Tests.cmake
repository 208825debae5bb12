add_unit_test(classlib LIBS classlib)
