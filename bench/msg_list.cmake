# The Message Processor's list: messages added one by one, each wrapped
# alone, against re-wrapping the whole list after every addition.
qls_bench(bench_msg_list SOURCES ${PROJECT_SOURCE_DIR}/bench/msg_list_bench.cpp DEPS msgwmp)
