// A program's command line read against its table of options, and the usage
// made from that table, so that every program reads and documents its options
// one way: --name for a switch, --name VALUE or --name=VALUE for the others,
// and --help (or -h) and --version for each.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "text_fields.h"

// One option of a program; Settings is the record it sets.
template <typename Settings>
struct CommandOption {
    // Without its leading "--".
    const char* name;
    // How the value is written in the usage; null for a switch.
    const char* value;
    const char* help;
    // Whether a settings file takes it too, as name = VALUE; only the desktop game has one.
    bool inFile;
    void (*setSwitch)(Settings& settings, bool on);
    // False with the reason, worded to follow "bad value 'x' for --name: ".
    bool (*setValue)(Settings& settings, const std::string& text, std::string* why);
};

// What the command line asked of the program besides its settings.
struct CommandLineRead {
    bool help = false;
    bool version = false;
    // One line each: an option given more than once, of which the last counts.
    std::vector<std::string> warnings;
    // The names of the options given, for a program whose options go together.
    std::set<std::string> given;
};

// Words wrapped to fit a terminal of 80 columns, every line indented to
// column; the opening fills the first line up to it, or has a line of its own
// when it is too long for that.
std::string WrappedWords(const std::string& opening, const std::string& words, size_t column);

// One row of a usage: the name in a column of its own, the words beside it.
std::string UsageRow(const std::string& name, const std::string& words);

template <typename Settings, size_t count>
const CommandOption<Settings>* FindCommandOption(const CommandOption<Settings> (&table)[count],
                                                 const std::string& name) {
    for (const CommandOption<Settings>& option : table)
        if (name == option.name) return &option;
    return nullptr;
}

// The table's rows of the usage, then --help and --version.
template <typename Settings, size_t count>
std::string OptionsUsage(const CommandOption<Settings> (&table)[count]) {
    std::string text;
    for (const CommandOption<Settings>& option : table)
        text += UsageRow(std::string("--") + option.name + (option.value ? std::string(" ") + option.value : ""),
                         option.help);
    text += UsageRow("--help", "print this and exit");
    text += UsageRow("--version", "print the version and exit");
    return text;
}

// Applies arguments (the command line after the program's name) to settings;
// false with the one-line reason at the first argument the table does not take.
template <typename Settings, size_t count>
bool ReadCommandLine(const std::vector<std::string>& arguments, const CommandOption<Settings> (&table)[count],
                     Settings& settings, CommandLineRead* read, std::string* why) {
    std::set<std::string>& given = read->given;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            read->help = true;
            continue;
        }
        if (argument == "--version") {
            read->version = true;
            continue;
        }
        if (argument.compare(0, 2, "--") != 0) {
            *why = "unexpected argument " + QuoteField(argument);
            return false;
        }
        size_t equals = argument.find('=');
        std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (name == "help" || name == "version") {
            *why = "option '--" + name + "' takes no value";
            return false;
        }
        const CommandOption<Settings>* option = FindCommandOption(table, name);
        if (option == nullptr) {
            *why = "unknown option " + QuoteField("--" + name);
            return false;
        }
        std::string value;
        if (option->setSwitch == nullptr) {
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                *why = "option '--" + name + "' needs a value: " + option->value;
                return false;
            }
        } else if (equals != std::string::npos) {
            *why = "option '--" + name + "' takes no value";
            return false;
        }
        // A second --record FILE would otherwise replace the first without a word.
        if (!given.insert(name).second)
            read->warnings.push_back("option '--" + name + "' is given more than once" +
                                     (option->value ? "; the last, " + QuoteField(value) + ", is used" : ""));
        if (option->setSwitch != nullptr) {
            option->setSwitch(settings, true);
            continue;
        }
        std::string reason;
        if (!option->setValue(settings, value, &reason)) {
            *why = "bad value " + QuoteField(value) + " for --" + name + ": " + reason;
            return false;
        }
    }
    return true;
}
