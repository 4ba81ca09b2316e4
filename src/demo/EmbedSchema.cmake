# Writes the schema files into a C++ source, so that the program and the tests carry the
# schema with them and never read it from the source tree.
# Called with -DOUTPUT=<file.cpp> -DSUITE=<suite.sql> -DSTATISTICS=<estadisticas.sql>.
file(READ "${SUITE}" suite_sql)
file(READ "${STATISTICS}" statistics_sql)
set(content "// Generated from the files in schema/ by EmbedSchema.cmake; edit those instead.\n")
string(APPEND content "namespace vandria::demo::embedded {\n")
string(APPEND content "extern const char kSuiteSchema[] = R\"vandria_sql(${suite_sql})vandria_sql\";\n")
string(APPEND content "extern const char kStatisticsSchema[] = R\"vandria_sql(${statistics_sql})vandria_sql\";\n")
string(APPEND content "}  // namespace vandria::demo::embedded\n")
file(WRITE "${OUTPUT}.new" "${content}")
# Only touch the source when the schema changed, so an unchanged schema rebuilds nothing.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.new" "${OUTPUT}")
file(REMOVE "${OUTPUT}.new")
