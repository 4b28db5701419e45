#pragma once
#include <QString>
#include <functional>

#include "platform/Resultado.h"

// The start routine: from the command line to a logged-in operator at an opened sale
// point. Every refusal ends the start at once with its exit code; nothing is saved.
namespace Principal {

enum Saida {
    Ok = 0,               // an operator logged in (the sale screen then takes over)
    ErroFicheiro = 2,     // no sale point folder or no connection file
    ErroLigacao = 3,      // the connection test failed
    ErroVerificacao = 5,  // the start-up checks refused
    ErroUtilizador = 6,   // no valid user
    Instancia = 7,        // another instance runs and the rule refuses this one
    ErroComponentes = 8,  // the component check failed
    ErroServicos = 9,     // the program's services are not installed (base::instalaServicos)
};

// The messages the start writes; tests replace them. Its windows run modally through the
// program's services (base::servicos().executaJanela).
struct Ecras {
    // The component check (true when everything the program needs is there); by default
    // the component check window.
    std::function<bool()> verificaComponentes;
    // Lines for the operator outside any window (standard output / error by default).
    std::function<void(const QString&)> info;
    std::function<void(const QString&)> erro;
    // Told to the operator when the start has nowhere to go on to (none: only info).
    std::function<void(const QString&)> fim;
    bool splash = true;
    // The login screen drawn before the checks, inert until they pass (none without a screen).
    bool loginAntes = true;
    // The sale screen taking over after the login: runs until the program ends and gives
    // its exit code. None: the start tells that there is no sale screen and ends.
    std::function<int()> ecraVenda;
};

// Runs the start on the sale point folder with the program's command line (the switches
// "AUTO", "U:[<code>]", "PROD", "FTETESTE").
int Main(const QString& pasta, const QString& linhaComando, const Ecras& ecras = {});

// Logs the "U:[<code>]" user in without the login screen: his Users row (admitted by
// permission 313) opened, added to the session and made the current user. Only codes this
// workstation lists in the per-user setting "ACESSO"/"AUTOMATICO" (separated by ",") may
// enter without a password; a running wait of the code's failed logins refuses it too (the
// refusal then says how long). Any other refusal says "UTILIZADOR INVÁLIDO"; the engine's
// failure is told under the same words, its own apart.
platform::Resultado ValidarUtilizadorAuto(const QString& codigo);
// Whether the workstation allows that code to enter without the login screen.
bool EntradaAutomaticaPermitida(const QString& codigo);

// The sale screen as the program runs it after the login (Ecras::ecraVenda): shown,
// opened, then the event loop until the program ends; its exit code.
int EcraVenda();

// Brings the running instance's window to the front; failures are ignored.
void ActivaInstanciaAnterior();

} // namespace Principal
