# Fuzz targets of the compiler database's file readers: netlist files and
# database files.  Nothing may read outside the bytes given or leak a record.
foreach(t db_netlist_file db_database_file)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS database)
endforeach()
