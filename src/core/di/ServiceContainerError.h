#pragma once

#include <stdexcept>
#include <string>

namespace game::core::di {

/// The container's refusal: a code ("SC-01" .. "SC-07") and its message.
///
/// The container throws it and catches none; a failure inside `init` ends the start-up, and what
/// was built before it stays in place.
class ServiceContainerError : public std::runtime_error {
public:
    static constexpr char SERVICE_EXISTENT_ID[] = "SC-01";
    static constexpr char SERVICE_EXISTENT[] = "El servicio solicitado ya existe dentro del contenedor";
    static constexpr char PARAMETER_NOT_FOUND_ID[] = "SC-02";
    static constexpr char PARAMETER_NOT_FOUND[] = "El parámetro solicitado no existe dentro del contenedor";
    static constexpr char SERVICE_UNNAMED_ID[] = "SC-03";
    static constexpr char SERVICE_UNNAMED[] = "Se está intentando registrar un servicio sin identificador";
    static constexpr char SERVICE_PARAMS_NUM_EXCEEDED_ID[] = "SC-04";
    static constexpr char SERVICE_PARAMS_NUM_EXCEEDED[] =
        "El servicio excede el número de parámetros permitido";
    static constexpr char SERVICE_ARGS_UNTYPED_ID[] = "SC-05";
    static constexpr char SERVICE_ARGS_UNTYPED[] = "El servicio incluye parámetros de tipos no permitidos";
    static constexpr char SERVICE_CIRCULAR_REFS_ID[] = "SC-06";
    static constexpr char SERVICE_CIRCULAR_REFS[] =
        "Existen referencias circulares en la definición de servicios";
    static constexpr char SERVICE_ARGUMENT_NOT_FOUND_ID[] = "SC-07";
    static constexpr char SERVICE_ARGUMENT_NOT_FOUND[] =
        "El servicio pasado como argumento no existe dentro del contenedor";

    /// `what()` is "<code>: <message>"; `detail` (an id or a name, never a parameter's value) is
    /// appended to it for the log but is not part of `message()`.
    ServiceContainerError(std::string code, std::string message, const std::string& detail = {});

    [[nodiscard]] const std::string& code() const { return code_; }
    [[nodiscard]] const std::string& message() const { return message_; }

private:
    std::string code_;
    std::string message_;
};

/// A class name that no factory of the registry answers to. `get` fails with it, stores nothing
/// and leaves the definition not loaded.
class ServiceClassNotFoundError : public std::runtime_error {
public:
    explicit ServiceClassNotFoundError(const std::string& className);
    [[nodiscard]] const std::string& className() const { return className_; }

private:
    std::string className_;
};

/// The resolved arguments do not fit the constructor of the class (wrong count, or a service of
/// another class where a particular service is expected): an error in the services document.
class ServiceArgumentMismatchError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace game::core::di
