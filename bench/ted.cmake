# The text editor's documents: generated files of 200,000 lines (10 MB) and
# of 1,000,000 short lines read into a document and written back, beside a
# plain copy of each file.
qls_bench(bench_ted_doc SOURCES ${PROJECT_SOURCE_DIR}/bench/ted_doc_bench.cpp DEPS tedw)
