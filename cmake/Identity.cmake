# What every host, the version resource and the usage events know the plug-in by.
# Hosts store these values in projects and plug-in caches: never change them.
set(TANDREL_PRODUCT_NAME      "Tandrel")
set(TANDREL_DESCRIPTION       "Tandrel")
set(TANDREL_COMPANY_NAME      "QUILLFEN-AUDIO")
set(TANDREL_COMPANY_WEBSITE   "https://quillfen-audio.com")
set(TANDREL_BUNDLE_ID         "com.quillfen-audio.Tandrel")   # also the AAX effect identifier
set(TANDREL_MANUFACTURER_CODE "Manu")                         # 0x4D616E75, AAX manufacturer ID
set(TANDREL_PLUGIN_CODE       "Xsjc")                         # 0x58736A63, VST2 unique ID, AAX product ID
set(TANDREL_VERSION           "1.1.1")                        # version number 0x010101
set(TANDREL_VST2_CATEGORY     "kPlugCategEffect")
set(TANDREL_VST3_CATEGORIES   "Fx")
set(TANDREL_AAX_CATEGORY      "AAX_ePlugInCategory_Dynamics")
set(TANDREL_CLAP_ID          "com.quillfen-audio.tandrel")   # CLAP hosts know it by this
set(TANDREL_LV2_URI           "https://quillfen-audio.com/plugins/tandrel")
