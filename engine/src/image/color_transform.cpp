// Converting decoded pixels from the colour space that an image file describes to the display's sRGB.
#include "image/color_transform.h"

#include "image/codec_plug_ins.h"
#include "image/lcms_library.h"

#include <vector>

namespace {

const ZKColorManagementLibrary* openLibrary()
{
    return ZKCodecLibraryOpen<ZKColorManagementLibrary, kZKColorManagementLibraryFileName,
                              kZKColorManagementLibraryExportName>();
}

// Every way in opens the library before it calls one of these.
const ZKColorManagementLibrary& lib()
{
    return *openLibrary();
}

} // namespace

struct ZKColorTransform {
    // None for sRGB, which is what the display shows already.
    cmsHTRANSFORM transform = nullptr;
    bool cmyk = false;

    ~ZKColorTransform()
    {
        if (transform)
            lib().cmsDeleteTransform(transform);
    }
};

void ZKColorTransformDeleter::operator()(ZKColorTransform* transform) const
{
    delete transform;
}

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { lib().cmsCloseProfile(profile); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

struct CurveFreer {
    void operator()(cmsToneCurve* curve) const { lib().cmsFreeToneCurve(curve); }
};

ProfilePtr calibratedProfile(const ZKColorSpaceInfo& info)
{
    if (info.gamma == 0)
        return nullptr;
    std::unique_ptr<cmsToneCurve, CurveFreer> curve(lib().cmsBuildGamma(nullptr, 1 / info.gamma));
    if (!curve)
        return nullptr;
    cmsCIExyY white = {info.whiteX, info.whiteY, 1};
    cmsCIExyYTRIPLE primaries = {{info.redX, info.redY, 1}, {info.greenX, info.greenY, 1}, {info.blueX, info.blueY, 1}};
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    return ProfilePtr(lib().cmsCreateRGBProfile(&white, &primaries, curves));
}

ProfilePtr profileFor(const ZKColorSpaceInfo& info)
{
    switch (info.kind) {
    case ZKColorSpaceKind::Calibrated:
        return calibratedProfile(info);
    case ZKColorSpaceKind::SRGB:
        break;
    case ZKColorSpaceKind::ICCProfile:
        if (!info.profile || info.profileLength == 0)
            return nullptr;
        return ProfilePtr(lib().cmsOpenProfileFromMem(info.profile, info.profileLength));
    }
    return nullptr;
}

} // namespace

ZKColorTransformPtr ZKColorTransformCreate(const ZKColorSpaceInfo& info)
{
    if (info.kind == ZKColorSpaceKind::SRGB)
        return ZKColorTransformPtr(new ZKColorTransform);
    if (!openLibrary())
        return nullptr;
    ProfilePtr source = profileFor(info);
    ProfilePtr display(lib().cmsCreate_sRGBProfile());
    if (!source || !display)
        return nullptr;
    cmsColorSpaceSignature space = lib().cmsGetColorSpace(source.get());
    if (space != cmsSigRgbData && space != cmsSigCmykData)
        return nullptr;
    ZKColorTransformPtr made(new ZKColorTransform);
    made->cmyk = space == cmsSigCmykData;
    // A pixel word 0xAARRGGBB lies in memory as blue, green, red, alpha.
    cmsUInt32Number input = made->cmyk ? TYPE_CMYK_8 : TYPE_BGRA_8;
    // A CMYK table is sampled finely: the coarse one is off by several steps.
    cmsUInt32Number flags = made->cmyk ? cmsFLAGS_HIGHRESPRECALC : cmsFLAGS_COPY_ALPHA;
    made->transform =
        lib().cmsCreateTransform(source.get(), input, display.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL, flags);
    if (!made->transform)
        return nullptr;
    return made;
}

bool ZKColorTransformIsCMYK(const ZKColorTransform& transform)
{
    return transform.cmyk;
}

bool ZKColorTransformApply(const ZKColorTransform& transform, ZKImageBitmap& bitmap)
{
    if (!transform.transform)
        return true;
    std::vector<uint32_t> converted(bitmap.width);
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        lib().cmsDoTransform(transform.transform, row, converted.data(), bitmap.width);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            // K is no alpha: a converted CMYK pixel is opaque.
            uint32_t alpha = transform.cmyk ? kZKPixelAlphaMask : row[x] & kZKPixelAlphaMask;
            row[x] = alpha | (converted[x] & kZKPixelColorMask);
        }
    }
    return true;
}
