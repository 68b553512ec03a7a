#pragma once

#include <span>

namespace ImageRecognition {

// A kernel compares two feature vectors; it walks the length of its first argument, which the
// machines give as the support vector.
class IKernel {
public:
    virtual ~IKernel() = default;
    virtual double Function(std::span<const double> p, std::span<const double> q) const = 0;
};

// (p . q x gamma + coef) ^ degree, the power taken in single precision as the model was trained.
class PolyKernel : public IKernel {
public:
    float gamma = 1.0f;
    float coef = 0.0f;
    float degree = 2.0f;
    float complexity = 1.0f;
    float epsilon = 0.001f;
    float tolerance = 0.001f;

    double Function(std::span<const double> p, std::span<const double> q) const override;
};

// Radial kernel: e ^ (-gamma x |p - q|^2) in single precision.
class RGFKernel : public IKernel {
public:
    float gamma = 3.0f;
    float coef = 0.0f;
    float degree = 2.0f;
    float complexity = 1.0f;
    float epsilon = 0.001f;
    float tolerance = 0.001f;

    double Function(std::span<const double> p, std::span<const double> q) const override;
};

// Linear kernel: the plain dot product.
class BasicKernal : public IKernel {
public:
    double Function(std::span<const double> p, std::span<const double> q) const override;
};

// Dot product over the length of p; q must be at least as long (std::invalid_argument otherwise).
double Dot(std::span<const double> p, std::span<const double> q);

}  // namespace ImageRecognition
