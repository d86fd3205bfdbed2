# Tests of the host core, one executable from the tests folder beside each package. A few read fixtures
# or the reader's parameters, hence the test support.
file(GLOB QUARN_CORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Base/tests/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/ModelData/tests/*.cpp ${CMAKE_CURRENT_LIST_DIR}/ModelG/tests/*.cpp)
add_executable(QuarnCoreTests ${QUARN_CORE_TEST_SOURCES})
target_link_libraries(QuarnCoreTests PRIVATE QuarnTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
gtest_discover_tests(QuarnCoreTests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
