/*
 * Loads the Aspell shared library at run time and fills the class's function pointers from it by
 * symbol name. Load must succeed before any pointer is called; it either keeps the handle with
 * every symbol found, or closes the library and records the error. Unload closes the handle and is
 * also run by the destructor.
 */
#include "services/AspellLibrary.h"

#include <dlfcn.h>

namespace Korvex {

TAspellLibrary::TAspellLibrary(QByteArray soname) : FSoname(std::move(soname)) {}

TAspellLibrary::~TAspellLibrary() { Unload(); }

bool TAspellLibrary::Load()
{
    // Already loaded: the handle and the pointers found before are kept, and the library is not
    // opened twice.
    if (FHandle)
        return true;
    FError.clear();
    // A bare name: dlopen searches only the system's library paths.
    Q_ASSERT(!FSoname.contains('/'));
    // RTLD_NOW resolves all of the library's symbols at once, so a broken library fails here
    // rather than at a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void *handle = dlopen(FSoname.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        FError = QString::fromLocal8Bit(dlerror());
        return false;
    }
    bool ok = true;
    auto find = [&](auto &fn, const char *name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
        // Only the first missing function is named in the error, but the lookup goes on through
        // the whole list.
        if (!fn && ok) {
            ok = false;
            FError = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(FSoname), QString::fromLatin1(name));
        }
    };
#define KX_FIND(name) find(name, #name);
    KX_FIND(new_aspell_config)
    KX_FIND(delete_aspell_config)
    KX_FIND(aspell_config_replace)
    KX_FIND(aspell_config_retrieve)
    KX_FIND(get_aspell_dict_info_list)
    KX_FIND(aspell_dict_info_list_elements)
    KX_FIND(aspell_dict_info_enumeration_next)
    KX_FIND(aspell_dict_info_enumeration_at_end)
    KX_FIND(delete_aspell_dict_info_enumeration)
    KX_FIND(new_aspell_speller)
    KX_FIND(aspell_error_number)
    KX_FIND(aspell_error_message)
    KX_FIND(to_aspell_speller)
    KX_FIND(delete_aspell_can_have_error)
    KX_FIND(delete_aspell_speller)
    KX_FIND(aspell_speller_check)
    KX_FIND(aspell_speller_suggest)
    KX_FIND(aspell_word_list_elements)
    KX_FIND(aspell_string_enumeration_next)
    KX_FIND(delete_aspell_string_enumeration)
    KX_FIND(aspell_speller_add_to_personal)
    KX_FIND(aspell_speller_add_to_session)
    KX_FIND(aspell_speller_clear_session)
    KX_FIND(aspell_speller_save_all_word_lists)
    KX_FIND(aspell_speller_error_number)
    KX_FIND(aspell_speller_error_message)
#undef KX_FIND
    if (!ok) {
        dlclose(handle);
        return false;
    }
    FHandle = handle;
    return true;
}

void TAspellLibrary::Unload()
{
    if (FHandle)
        dlclose(FHandle);
    // Cleared in every case, so Loaded turns false and a second Unload does nothing.
    FHandle = nullptr;
}

} // namespace Korvex
