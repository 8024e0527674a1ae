/*
 * Joins type descriptors into a method signature without checking them: "I" and "D" with result
 * "V" give "(ID)V".
 */
#include "host/bridge/native_method.hpp"

namespace host {

std::string composeSignature(std::initializer_list<const char*> arguments, const char* result)
{
    std::string signature(1, '(');
    for (const char* a : arguments) {
        signature.append(a);
    }
    signature.push_back(')');
    signature.append(result);
    return signature;
}

}  // namespace host
