add_unit_test(classlib LIBS classlib)
# A drive G: of 8 GB (a tmpfs, which takes no memory while it is empty): free space
# beyond what 32 bits count, for the count from the drive's clusters.
set(CLASSLIB_BIG_DISK ${CMAKE_BINARY_DIR}/tests/classlib/bigdisk)
add_test(NAME classlib_bigdisk_map COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/standins/drive.sh map g ${CLASSLIB_BIG_DISK})
add_test(NAME classlib_bigdisk_mount COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/archive/smalldisk.sh mount ${CLASSLIB_BIG_DISK} 8g)
add_test(NAME classlib_bigdisk_umount COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/archive/smalldisk.sh umount ${CLASSLIB_BIG_DISK})
add_test(NAME classlib_bigdisk_unmap COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/standins/drive.sh unmap g ${CLASSLIB_BIG_DISK})
set_tests_properties(classlib_bigdisk_map PROPERTIES FIXTURES_SETUP classlib_bigdrive)
set_tests_properties(classlib_bigdisk_unmap PROPERTIES FIXTURES_CLEANUP classlib_bigdrive)
set_tests_properties(classlib_bigdisk_mount PROPERTIES FIXTURES_SETUP classlib_bigdisk FIXTURES_REQUIRED classlib_bigdrive)
set_tests_properties(classlib_bigdisk_umount PROPERTIES FIXTURES_CLEANUP classlib_bigdisk FIXTURES_REQUIRED classlib_bigdrive)
set_tests_properties(classlib PROPERTIES FIXTURES_REQUIRED "classlib_bigdrive;classlib_bigdisk")
set_property(TEST classlib APPEND PROPERTY ENVIRONMENT "CLASSLIB_BIG_DISK_DRIVE=G")
add_unit_test(routines LIBS routines)
add_subdirectory(archive/fixtures)
add_subdirectory(archive/bench)
add_subdirectory(e2e/bench)
add_unit_test(archive LIBS archive)
add_dependencies(test_archive archive_fixtures)
set(ARCHIVE_SMALL_DISK ${CMAKE_BINARY_DIR}/tests/archive/smalldisk)
add_test(NAME archive_smalldisk_mount
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/archive/smalldisk.sh mount ${ARCHIVE_SMALL_DISK} 256k)
add_test(NAME archive_smalldisk_umount
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/archive/smalldisk.sh umount ${ARCHIVE_SMALL_DISK})
set_tests_properties(archive_smalldisk_mount PROPERTIES FIXTURES_SETUP archive_smalldisk)
set_tests_properties(archive_smalldisk_umount PROPERTIES FIXTURES_CLEANUP archive_smalldisk)
set_tests_properties(archive PROPERTIES FIXTURES_REQUIRED archive_smalldisk)
set_property(TEST archive APPEND PROPERTY ENVIRONMENT "ARCHIVE_SMALL_DISK=${ARCHIVE_SMALL_DISK}")
target_form_resources(test_classlib TRESOURCEFORM classlib/ResourceForm.dfm TCONTROLSFORM classlib/ControlsForm.dfm)
add_unit_test(e2e LIBS classlib)
add_dependencies(test_e2e installer automate)
set_property(TEST e2e APPEND PROPERTY ENVIRONMENT "INSTALLER_EXE=$<TARGET_FILE:installer>" "AUTOMATE_EXE=$<TARGET_FILE:automate>")
# The programs of the user's machine, whose import tables the tests read.
add_dependencies(test_e2e setup_loader uninstall_program)
set_property(TEST e2e APPEND PROPERTY ENVIRONMENT
  "LOADER_EXE=$<TARGET_FILE:setup_loader>" "UNINSTALL_EXE=$<TARGET_FILE:uninstall_program>")
add_test(NAME make_installer COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/make-installer-test.sh)
set_tests_properties(make_installer PROPERTIES TIMEOUT ${TEST_TIMEOUT} ENVIRONMENT "INSTALLER_BUILD_DIR=${CMAKE_BINARY_DIR}")
add_subdirectory(engine/fixtures)
add_unit_test(engine LIBS engine)
add_dependencies(test_engine engine_fixtures)
set(ENGINE_SMALL_DISK ${CMAKE_BINARY_DIR}/tests/engine/smalldisk)
add_test(NAME engine_smalldisk_mount
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/archive/smalldisk.sh mount ${ENGINE_SMALL_DISK} 64k)
add_test(NAME engine_smalldisk_umount
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/archive/smalldisk.sh umount ${ENGINE_SMALL_DISK})
set_tests_properties(engine_smalldisk_mount PROPERTIES FIXTURES_SETUP engine_smalldisk)
set_tests_properties(engine_smalldisk_umount PROPERTIES FIXTURES_CLEANUP engine_smalldisk)
set_tests_properties(engine PROPERTIES FIXTURES_REQUIRED engine_smalldisk)
set_property(TEST engine APPEND PROPERTY ENVIRONMENT "ENGINE_SMALL_DISK=${ENGINE_SMALL_DISK}")
# A 64 KB disk for the disk-set tests: disks are swapped on it as on a floppy drive.
set(ARCHIVE_SPAN_DISK ${CMAKE_BINARY_DIR}/tests/archive/spandisk)
add_test(NAME archive_spandisk_mount
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/archive/smalldisk.sh mount ${ARCHIVE_SPAN_DISK} 64k)
add_test(NAME archive_spandisk_umount
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/archive/smalldisk.sh umount ${ARCHIVE_SPAN_DISK})
set_tests_properties(archive_spandisk_mount PROPERTIES FIXTURES_SETUP archive_spandisk)
set_tests_properties(archive_spandisk_umount PROPERTIES FIXTURES_CLEANUP archive_spandisk)
set_property(TEST archive APPEND PROPERTY FIXTURES_REQUIRED archive_spandisk)
set_property(TEST archive APPEND PROPERTY ENVIRONMENT "ARCHIVE_SPAN_DISK=${ARCHIVE_SPAN_DISK}")
# The loading program, run with a stand-in installer of the tests' own.
add_subdirectory(standins/fixtures)
add_unit_test(standins LIBS archive)
add_dependencies(test_standins setup_loader standin_installer)
set_property(TEST standins APPEND PROPERTY ENVIRONMENT
  "LOADER_EXE=$<TARGET_FILE:setup_loader>" "STANDIN_INSTALLER_EXE=$<TARGET_FILE:standin_installer>")
target_include_directories(test_standins PRIVATE ${CMAKE_SOURCE_DIR}/standins/loader)
# A drive S: of the prefix, to start the loading program from the root of a drive.
set(STANDINS_DRIVE_DIR ${CMAKE_BINARY_DIR}/tests/standins/drive)
add_test(NAME standins_drive_map COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/standins/drive.sh map s ${STANDINS_DRIVE_DIR})
add_test(NAME standins_drive_unmap COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/standins/drive.sh unmap s ${STANDINS_DRIVE_DIR})
set_tests_properties(standins_drive_map PROPERTIES FIXTURES_SETUP standins_drive)
set_tests_properties(standins_drive_unmap PROPERTIES FIXTURES_CLEANUP standins_drive)
set_property(TEST standins APPEND PROPERTY FIXTURES_REQUIRED standins_drive)
set_property(TEST standins APPEND PROPERTY ENVIRONMENT "STANDINS_DRIVE=S:")
# The end-to-end installation runs: a test installer whose form holds a file group
# and a probe component of the tests' own.
add_installer(e2e_installer FORM e2e/fixtures/Installation.dfm)
target_sources(e2e_installer PRIVATE e2e/fixtures/TE2EProbe.cpp e2e/fixtures/E2EUnits.cpp)
target_link_libraries(test_e2e PRIVATE archive routines)
add_dependencies(test_e2e e2e_installer engine_fixtures)
set(E2E_ENVIRONMENT "E2E_INSTALLER_EXE=$<TARGET_FILE:e2e_installer>" "HOLDER_EXE=$<TARGET_FILE:engine_holder>"
  "SELFREG_DLL=$<TARGET_FILE:selfreg_ok>")
set_property(TEST e2e APPEND PROPERTY ENVIRONMENT ${E2E_ENVIRONMENT})
foreach(variant IN ITEMS "nt;nt40;PrivatePrefix.*" "win95;win95;PrivatePrefix.AFileInUse*")
  list(GET variant 0 name)
  list(GET variant 1 version)
  list(GET variant 2 filter)
  add_test(NAME e2e_restart_${name}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/private-prefix.sh ${version} ${filter} $<TARGET_FILE:test_e2e>)
  set_tests_properties(e2e_restart_${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "INSTALLER_BUILD_DIR=${CMAKE_BINARY_DIR};TEST_BUILD_DIR=${CMAKE_BINARY_DIR};${E2E_ENVIRONMENT}")
endforeach()
# Distribution media: the component set's directory on the prefix's library search
# path, where the build run finds the loading program.
add_test(NAME component_set_register COMMAND ${CMAKE_SOURCE_DIR}/scripts/component-set ${CMAKE_BINARY_DIR})
set_tests_properties(component_set_register PROPERTIES FIXTURES_SETUP component_set)
# The one command that makes a distribution, and an installation from its setup.exe.
# Its loading program's private directory is counted like the loading program's tests
# count theirs: the two do not run at once.
add_test(NAME e2e_distribution COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/distribution-test.sh)
set_tests_properties(e2e_distribution PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED component_set
  RESOURCE_LOCK loader_directories ENVIRONMENT "INSTALLER_BUILD_DIR=${CMAKE_BINARY_DIR}")
set_property(TEST standins APPEND PROPERTY RESOURCE_LOCK loader_directories)
# The floppy-disk set on a 1.44 MB drive A: of a private prefix, written and installed.
add_installer(e2e_dist_installer FORM e2e/fixtures/Distribution.dfm)
add_dependencies(test_e2e e2e_dist_installer setup_loader)
add_test(NAME e2e_floppy
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/floppy-prefix.sh Floppy.* $<TARGET_FILE:test_e2e>)
set_tests_properties(e2e_floppy PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED component_set
  ENVIRONMENT "INSTALLER_BUILD_DIR=${CMAKE_BINARY_DIR};TEST_BUILD_DIR=${CMAKE_BINARY_DIR}")
set_property(TEST e2e_floppy APPEND PROPERTY ENVIRONMENT "DIST_INSTALLER_EXE=$<TARGET_FILE:e2e_dist_installer>"
  "COMPONENT_SET_LOADER=${CMAKE_BINARY_DIR}/componentset/NorvaneLoadProgram.exe")
# The wizard: its page forms and pictures, and the test forms beside the tests.
add_unit_test(wizard LIBS wizard engine translation)
target_wizard_resources(test_wizard FORM_DIRECTORIES wizard)
# The translation: run with the Windows user language English, and again with a
# German and a Dutch user (a language without a table) for the user-language tests.
add_unit_test(translation LIBS translation)
target_form_resources(test_translation TTRANSLATIONFORM translation/fixtures/TranslationForm.dfm)
# The installer's state across a restart, with the engine's installer test support.
target_sources(test_translation PRIVATE engine/EngineTestSupport.cpp engine/InstallerTestSupport.cpp)
target_include_directories(test_translation PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine)
set_property(TEST translation APPEND PROPERTY ENVIRONMENT "LC_ALL=C" "EXPECTED_USER_LANGUAGE=nlEnglish")
foreach(variant IN ITEMS "german;de_DE.UTF-8;nlGerman" "dutch;nl_NL.UTF-8;none")
  list(GET variant 0 name)
  list(GET variant 1 locale)
  list(GET variant 2 expected)
  add_test(NAME translation_user_${name} COMMAND test_translation --gtest_color=no --gtest_filter=UserLanguage.*)
  set_tests_properties(translation_user_${name} PROPERTIES TIMEOUT ${TEST_TIMEOUT}
    ENVIRONMENT "LC_ALL=${locale};EXPECTED_USER_LANGUAGE=${expected};TEST_DATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}/translation")
endforeach()
# The double-byte code page: the Japanese cases of the test programs, run once more as
# a Japanese Windows user (code page 932), whose characters can end in a byte that reads
# as a backslash. Elsewhere these cases skip; here a missing code page fails them.
foreach(folder IN ITEMS classlib routines archive engine translation)
  add_test(NAME ${folder}_japanese COMMAND test_${folder} --gtest_color=no --gtest_filter=Japanese*)
  set_tests_properties(${folder}_japanese PROPERTIES TIMEOUT ${TEST_TIMEOUT} ENVIRONMENT
    "LC_ALL=ja_JP.UTF-8;EXPECTED_ANSI_CODE_PAGE=932;TEST_DATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}/${folder};TEST_BUILD_DIR=${CMAKE_BINARY_DIR}")
endforeach()
# Program folders, shortcuts, the uninstall entry and the object repositories, with a
# Program Manager DDE server of the tests' own.
add_subdirectory(shell/fixtures)
add_unit_test(shell LIBS engine shell)
target_sources(test_shell PRIVATE engine/EngineTestSupport.cpp e2e/E2ESupport.cpp)
target_include_directories(test_shell PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
add_dependencies(test_shell shell_progman engine_fixtures)
set_property(TEST shell APPEND PROPERTY ENVIRONMENT "PROGMAN_SERVER_EXE=$<TARGET_FILE:shell_progman>")
add_installer(shell_installer FORM shell/fixtures/ShellInstallation.dfm)
add_dependencies(test_shell shell_installer uninstall_program)
set_property(TEST shell APPEND PROPERTY ENVIRONMENT
  "SHELL_INSTALLER_EXE=$<TARGET_FILE:shell_installer>" "UNINSTALL_EXE=$<TARGET_FILE:uninstall_program>")
# The prefix's own Program Manager service, in a copy of the prefix set to Windows NT
# 3.51, where shortcuts in automatic mode become its items.
add_test(NAME shell_progman_nt351
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/private-prefix.sh nt351 WineProgramManager.* $<TARGET_FILE:test_shell>)
set_tests_properties(shell_progman_nt351 PROPERTIES TIMEOUT 300 ENVIRONMENT
  "INSTALLER_BUILD_DIR=${CMAKE_BINARY_DIR};TEST_BUILD_DIR=${CMAKE_BINARY_DIR};TEST_DATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}/shell")
# The database engine group: the engine's stand-in files and installation library of
# the build, on registry roots private to the test program.
add_unit_test(bde LIBS bde engine)
target_sources(test_bde PRIVATE engine/EngineTestSupport.cpp)
target_include_directories(test_bde PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine)
# An older and a newer release of the engine's files than the stand-in engine's, as a
# machine may already hold them.
bde_engine_release(bde_engine_file_older 4.0.0.0)
bde_engine_release(bde_engine_file_newer 6.0.0.0)
add_dependencies(test_bde idapinst setup_loader engine_fixtures bde_engine_files bde_engine_file_older
  bde_engine_file_newer)
set(BDE_ENVIRONMENT "BDE_ENGINE_DIR=${BDE_ENGINE_DIR}" "COMPONENT_SET_DIR=${COMPONENT_SET_DIR}"
  "BDE_OLDER_FILE=$<TARGET_FILE:bde_engine_file_older>" "BDE_NEWER_FILE=$<TARGET_FILE:bde_engine_file_newer>")
set_property(TEST bde APPEND PROPERTY ENVIRONMENT ${BDE_ENVIRONMENT})
# The network tests: a real FTP server (pyftpdlib) and a scripted peer, python3
# programs on 127.0.0.1 at free ports that the test program starts and ends.
add_unit_test(network LIBS network)
# An installer whose form holds an engine group, installed in a copy of the prefix of
# its own: it writes the engine's fixed registry locations; the cases that write
# WIN.INI run there too.
set(BDE_ENGINE_WIN "Z:${BDE_ENGINE_DIR}")
string(REPLACE "/" "\\" BDE_ENGINE_WIN "${BDE_ENGINE_WIN}")
set(BDE_COMPONENT_SET_WIN "Z:${COMPONENT_SET_DIR}")
string(REPLACE "/" "\\" BDE_COMPONENT_SET_WIN "${BDE_COMPONENT_SET_WIN}")
configure_file(bde/fixtures/EngineInstallation.dfm.in ${CMAKE_CURRENT_BINARY_DIR}/bde/EngineInstallation.dfm @ONLY)
add_installer(bde_installer FORM ${CMAKE_CURRENT_BINARY_DIR}/bde/EngineInstallation.dfm)
add_dependencies(test_bde bde_installer)
set_property(TEST bde APPEND PROPERTY ENVIRONMENT "BDE_INSTALLER_EXE=$<TARGET_FILE:bde_installer>")
add_test(NAME bde_installer
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/private-prefix.sh default BDEInstaller.*:BDEWinIni.* $<TARGET_FILE:test_bde>)
set_tests_properties(bde_installer PROPERTIES TIMEOUT 300 ENVIRONMENT
  "INSTALLER_BUILD_DIR=${CMAKE_BINARY_DIR};TEST_BUILD_DIR=${CMAKE_BINARY_DIR};BDE_INSTALLER_EXE=$<TARGET_FILE:bde_installer>")
set_property(TEST bde_installer APPEND PROPERTY ENVIRONMENT ${BDE_ENVIRONMENT})
# The engine installed on Windows NT 3.5, where the installation library leaves the
# arguments of two of its functions for the caller to remove.
add_test(NAME bde_nt351
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/private-prefix.sh nt351 BDENT351.*:BDELibrary.* $<TARGET_FILE:test_bde>)
set_tests_properties(bde_nt351 PROPERTIES TIMEOUT 300 ENVIRONMENT
  "INSTALLER_BUILD_DIR=${CMAKE_BINARY_DIR};TEST_BUILD_DIR=${CMAKE_BINARY_DIR}")
set_property(TEST bde_nt351 APPEND PROPERTY ENVIRONMENT ${BDE_ENVIRONMENT})
# The network distribution end to end: a test installer whose login takes the port
# of the test's FTP server, built and installed by the network test program.
add_installer(net_installer FORM network/fixtures/NetInstallation.dfm)
target_sources(net_installer PRIVATE network/fixtures/TNetTestPort.cpp network/fixtures/NetUnits.cpp)
add_dependencies(test_network net_installer setup_loader)
set_tests_properties(network PROPERTIES FIXTURES_REQUIRED component_set)
# Its installations start setup.exe, whose private directories the loading program's
# tests and the distribution test count.
set_property(TEST network APPEND PROPERTY RESOURCE_LOCK loader_directories)
set_property(TEST network APPEND PROPERTY ENVIRONMENT "NET_INSTALLER_EXE=$<TARGET_FILE:net_installer>")
# An installer whose wizard the end-to-end test of the wizard drives from outside.
add_installer(wizard_installer FORM wizard/fixtures/WizardInstallation.dfm)
target_sources(wizard_installer PRIVATE wizard/fixtures/WizardUnits.cpp)
add_dependencies(test_wizard wizard_installer)
# The end-to-end pieces of the whole-program tests: finding the build's programs; the
# shell tests' Program Manager for the folder page's program groups.
target_sources(test_wizard PRIVATE e2e/E2ESupport.cpp shell/ShellTestSupport.cpp)
target_include_directories(test_wizard PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e ${CMAKE_CURRENT_SOURCE_DIR}/shell)
add_dependencies(test_wizard shell_progman)
# Whole install runs with the wizard's managers, with the engine's installer test support.
target_sources(test_wizard PRIVATE engine/EngineTestSupport.cpp engine/InstallerTestSupport.cpp)
target_include_directories(test_wizard PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine)
add_dependencies(test_wizard engine_fixtures)
set_property(TEST wizard APPEND PROPERTY ENVIRONMENT "WIZARD_INSTALLER_EXE=$<TARGET_FILE:wizard_installer>"
  "PROGMAN_SERVER_EXE=$<TARGET_FILE:shell_progman>")
# The configured product (resources/MyInstall.dfm) end to end: its distribution made
# and installed through the whole wizard in a prefix of its own, as it writes the
# engine's registry, Program Files and the product's uninstall key.
add_test(NAME e2e_configured_form
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/private-prefix.sh default - ${CMAKE_CURRENT_SOURCE_DIR}/e2e/configured-form-test.sh)
set_tests_properties(e2e_configured_form PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED component_set
  ENVIRONMENT "INSTALLER_BUILD_DIR=${CMAKE_BINARY_DIR}")
