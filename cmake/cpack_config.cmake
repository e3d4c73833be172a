# The CPack configuration of a package preset: the build's own
# (VECTOR_DEMO_CPACK_CONFIG, which the preset's environment names), read as
# cpack would read it. Without it, before the build's configure, cpack would
# say only "CPack generator not specified"; this says which workflow makes it
# (VECTOR_DEMO_WORKFLOW), and says it last: an empty list of generators,
# rather than a generator from the preset or none, leaves cpack nothing to
# do and nothing more to say.

if(EXISTS "$ENV{VECTOR_DEMO_CPACK_CONFIG}")
    include("$ENV{VECTOR_DEMO_CPACK_CONFIG}")
else()
    set(CPACK_GENERATOR "")
    message(FATAL_ERROR "vector_demo: no $ENV{VECTOR_DEMO_CPACK_CONFIG}: "
        "run the $ENV{VECTOR_DEMO_WORKFLOW} workflow first "
        "(cmake --workflow --preset $ENV{VECTOR_DEMO_WORKFLOW}), then this package preset again.")
endif()
